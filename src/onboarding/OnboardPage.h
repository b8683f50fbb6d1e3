#pragma once

#include "foundation/Config.h"

#include <QWidget>

namespace plimsworth {
class TextLabel;
}

namespace brindlet {

class RoundedImageView;

// The first onboarding page: the application icon, name and tagline (from Config).
class OnboardIntroPage : public QWidget {
public:
    explicit OnboardIntroPage(QWidget* parent = nullptr);

    RoundedImageView* icon() const { return m_icon; }
    plimsworth::TextLabel* nameLabel() const { return m_name; }
    plimsworth::TextLabel* taglineLabel() const { return m_tagline; }

private:
    RoundedImageView* m_icon;
    plimsworth::TextLabel* m_name;
    plimsworth::TextLabel* m_tagline;
};

// One configured onboarding page: its picture, its title with every word capitalised and its
// subtitle.
class OnboardPage : public QWidget {
public:
    explicit OnboardPage(plimsworth::Config::Onboard::Page data, QWidget* parent = nullptr);

    const plimsworth::Config::Onboard::Page& data() const { return m_data; }
    RoundedImageView* image() const { return m_image; }
    plimsworth::TextLabel* titleLabel() const { return m_title; }
    plimsworth::TextLabel* subtitleLabel() const { return m_subtitle; }

private:
    plimsworth::Config::Onboard::Page m_data;
    RoundedImageView* m_image;
    plimsworth::TextLabel* m_title;
    plimsworth::TextLabel* m_subtitle;
};

} // namespace brindlet
