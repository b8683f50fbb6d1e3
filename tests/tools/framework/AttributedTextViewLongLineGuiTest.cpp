// A coloured pane given long lines, edited at random across the breaks between their parts.

#include "tools/framework/AttributedTextView.h"

#include "support/LongLineEditing.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>

using namespace brindlet;
using plimsworth::Binding;

namespace {

class ColouredPane final : public testsupport::EditedPane {
public:
    explicit ColouredPane(const QString& text)
        : m_value(AttributedText::plain(text))
        , m_view(Binding<AttributedText>::to(m_value), true)
    {
        m_view.resize(900, 700);
        m_view.show();
        m_view.textView()->setFocus();
    }
    QPlainTextEdit* editor() const override { return m_view.textView(); }
    QString text() const override { return m_value.string; }
    bool isReady() const override
    {
        // The value goes in on the next turn of the main queue, a long one over several.
        return !m_view.isFilling() && m_view.shownText().string == m_value.string;
    }
    bool replaceFromOutside(const QString& text) override
    {
        m_value = AttributedText::plain(text);
        m_view.reload();
        return true;
    }

private:
    AttributedText m_value;
    AttributedTextView m_view;
};

testsupport::LongLineEditing editing()
{
    return testsupport::LongLineEditing([](const QString& text) { return std::make_unique<ColouredPane>(text); });
}

} // namespace

TEST(AttributedTextViewLongLineGuiTest, RandomEditsAcrossPartBreaksKeepTheTextAndTheClipboardExact)
{
    EXPECT_EQ(editing().runRandomSequences(60), 0);
}

TEST(AttributedTextViewLongLineGuiTest, SequencesThatOnceWentWrongKeepTheTextAndTheClipboardExact)
{
    EXPECT_EQ(editing().runOnceFailedSequences(), 0);
}
