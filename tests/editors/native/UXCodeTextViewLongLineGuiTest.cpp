// The native editor given long lines, edited at random across the breaks between their parts.

#include "editors/native/UXCodeTextView.h"

#include "foundation/Scheduler.h"

#include "support/LongLineEditing.h"

#include <gtest/gtest.h>

using namespace gallimont;

namespace {

class CodeViewPane final : public testsupport::EditedPane {
public:
    explicit CodeViewPane(const QString& text)
    {
        m_view.isSmartIndentEnabled = false; // Return types a line break and nothing more
        m_view.setUndoRedoEnabled(true); // as the editor's owner has it
        m_view.resize(700, 500);
        m_view.show();
        m_view.setString(text);
        m_view.document()->clearUndoRedoStacks(); // the text it was opened with is not an edit
        m_view.setFocus();
    }
    QPlainTextEdit* editor() const override { return const_cast<UXCodeTextView*>(&m_view); }
    QString text() const override { return m_view.string(); }
    bool replaceFromOutside(const QString& text) override
    {
        m_view.setString(text);
        return true;
    }

private:
    UXCodeTextView m_view;
};

testsupport::LongLineEditing editing()
{
    return testsupport::LongLineEditing([](const QString& text) { return std::make_unique<CodeViewPane>(text); });
}

} // namespace

TEST(UXCodeTextViewLongLineGuiTest, RandomEditsAcrossPartBreaksKeepTheTextAndTheClipboardExact)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    EXPECT_EQ(editing().runRandomSequences(40), 0);
}

TEST(UXCodeTextViewLongLineGuiTest, SequencesThatOnceWentWrongKeepTheTextAndTheClipboardExact)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    EXPECT_EQ(editing().runOnceFailedSequences(), 0);
}
