/*
 * Builds the two kinds of onboarding page as centred columns of a picture and two labels. The
 * intro takes its content from the global configuration and the other kind from the entry passed
 * in. Both read it once, in the constructor, so a later change to the configuration does not reach
 * a page that exists. The widgets are children of their page and are deleted with it.
 */
#include "onboarding/OnboardPage.h"

#include "foundation/Metrics.h"
#include "foundation/StringHelpers.h"
#include "onboarding/ImageAsset.h"
#include "ui-kit/Color.h"
#include "ui-kit/TextLabel.h"
#include "ui-kit/TextStyle.h"

#include <QVBoxLayout>

namespace brindlet {

namespace {

constexpr double cornerRadius = 10;

plimsworth::TextLabel* centredLabel(const QString& text, QWidget* parent)
{
    auto* label = new plimsworth::TextLabel(text, parent);
    label->setTextAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

OnboardIntroPage::OnboardIntroPage(QWidget* parent)
    : QWidget(parent)
{
    using Spacing = plimsworth::Metrics::Spacing;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 0, 30, 0);
    layout->setSpacing(0);
    // Together with the equal stretch at the end, this centres the column vertically.
    layout->addStretch(1);

    m_icon = new RoundedImageView(plimsworth::Config::app.appIcon, cornerRadius, this);
    m_icon->setFixedImageHeight(150);
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    layout->addSpacing(int(Spacing::medium));

    m_name = centredLabel(plimsworth::Config::app.name, this);
    m_name->setTextStyle(plimsworth::TextStyle::title);
    m_name->setColor(plimsworth::Color::accentColor());
    layout->addWidget(m_name);
    layout->addSpacing(int(Spacing::medium));

    m_tagline = centredLabel(plimsworth::Config::onboard.intro.tagline, this);
    // The style's font is copied so that its weight alone changes; the other font properties stay
    // those of the style.
    QFont tagline = plimsworth::font(plimsworth::TextStyle::body);
    tagline.setWeight(QFont::Medium);
    m_tagline->setFont(tagline);
    m_tagline->setColor(plimsworth::Color::label());
    layout->addWidget(m_tagline);
    layout->addStretch(1);
}

OnboardPage::OnboardPage(plimsworth::Config::Onboard::Page data, QWidget* parent)
    : QWidget(parent)
    , m_data(std::move(data))
{
    using Spacing = plimsworth::Metrics::Spacing;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(int(Spacing::medium * 2), 0, int(Spacing::medium * 2), 0);
    layout->setSpacing(0);
    layout->addStretch(1);

    // Reads m_data and not the parameter, which was moved from in the initialiser list.
    m_image = new RoundedImageView(m_data.imageName, cornerRadius, this);
    m_image->setMaximumImageWidth(400);
    layout->addWidget(m_image, 0, Qt::AlignHCenter);
    layout->addSpacing(30);

    m_title = centredLabel(plimsworth::StringHelpers::capitalized(m_data.title), this);
    QFont title = plimsworth::font(plimsworth::TextStyle::title);
    title.setWeight(QFont::DemiBold);
    m_title->setFont(title);
    m_title->setColor(plimsworth::Color::label());
    layout->addWidget(m_title);
    layout->addSpacing(int(Spacing::medium));

    m_subtitle = centredLabel(m_data.subtitle, this);
    QFont subtitle = plimsworth::font(plimsworth::TextStyle::headline);
    subtitle.setWeight(QFont::Normal);
    m_subtitle->setFont(subtitle);
    m_subtitle->setColor(plimsworth::Color::secondaryLabel());
    layout->addWidget(m_subtitle);
    // This space lies between the two equal stretches, so with room to spare the visible content
    // sits 20 pixels above the true centre.
    layout->addSpacing(40);
    layout->addStretch(1);
}

} // namespace brindlet
