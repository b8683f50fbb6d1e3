#pragma once

#include <QWidget>

class QCheckBox;
class QPlainTextEdit;

namespace plimsworth {
class TextLabel;
}

namespace brindlet {

class AttributedTextView;
class BusyIndicatorOverlay;
class SectionView;
class ToolRegexManager;
class ToolRegexMatchesView;

// The Regex tool's page, top to bottom: "Pattern" (Paste, Copy), "Text" (Paste, Copy; the
// matches highlighted in their groups' colours), "Matches" (absent while there are none) and
// "Options", one toggle per option bit. Matching follows half a second after the last change of
// the pattern, the text or the options, and once when the page is shown; it runs on the model's
// worker, with the busy indicator over the text while it lasts.
class ToolRegexView : public QWidget {
    Q_OBJECT
public:
    explicit ToolRegexView(ToolRegexManager& manager, QWidget* parent = nullptr);

    static constexpr int patternMinimumHeight = 60;
    static constexpr int textMinimumHeight = 300;

    QPlainTextEdit* patternEditor() const { return m_pattern; }
    AttributedTextView* textView() const { return m_text; }
    SectionView* matchesSection() const { return m_matchesSection; }
    ToolRegexMatchesView* matchesView() const { return m_matches; }
    // What a limit did to the last run, shown above the matches while there is something to say.
    plimsworth::TextLabel* stopLabel() const { return m_stopped; }
    BusyIndicatorOverlay* busyIndicator() const { return m_busy; }
    const QList<QCheckBox*>& optionToggles() const { return m_toggles; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* optionsSection();
    void showMatches();

    ToolRegexManager& m_manager;
    QPlainTextEdit* m_pattern = nullptr;
    AttributedTextView* m_text = nullptr;
    SectionView* m_matchesSection = nullptr;
    ToolRegexMatchesView* m_matches = nullptr;
    plimsworth::TextLabel* m_stopped = nullptr;
    BusyIndicatorOverlay* m_busy = nullptr;
    QList<QCheckBox*> m_toggles;
};

} // namespace brindlet
