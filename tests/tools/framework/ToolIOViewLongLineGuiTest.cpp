// A tool's input pane given long lines, edited at random across the breaks between their parts.

#include "tools/framework/LargeTextEdit.h"
#include "tools/framework/ToolIOView.h"

#include "foundation/Scheduler.h"

#include "support/LongLineEditing.h"

#include <gtest/gtest.h>

using namespace brindlet;
using plimsworth::Binding;

namespace {

// Puts a ToolIOView behind the interface that the shared editing runs drive. The two strings are
// declared before the view because its bindings point at them: members are destroyed in reverse
// order, so the strings outlive the view.
class InputPane final : public testsupport::EditedPane {
public:
    explicit InputPane(const QString& text)
        : m_input(text)
        , m_view(Binding<QString>::to(m_input), Binding<QString>::to(m_output), nullptr)
    {
        m_view.resize(900, 700);
        m_view.show();
        m_view.inputEditor()->setFocus();
    }
    QPlainTextEdit* editor() const override { return m_view.inputEditor(); }
    QString text() const override { return m_input; }
    // The cast is unchecked: it holds only while the view's input editor is a LargeTextEdit.
    bool isReady() const override { return !static_cast<LargeTextEdit*>(m_view.inputEditor())->isFilling(); }
    bool replaceFromOutside(const QString& text) override
    {
        // A plain assignment tells the view nothing, so reload() has to follow it.
        m_input = text;
        m_view.reload();
        return true;
    }

private:
    QString m_input;
    QString m_output;
    ToolIOView m_view;
};

testsupport::LongLineEditing editing()
{
    // Each call of the factory makes a new pane with strings of its own, so no text carries over.
    return testsupport::LongLineEditing([](const QString& text) { return std::make_unique<InputPane>(text); });
}

} // namespace

TEST(ToolIOViewLongLineGuiTest, RandomEditsAcrossPartBreaksKeepTheTextAndTheClipboardExact)
{
    EXPECT_EQ(editing().runRandomSequences(60), 0);
}

TEST(ToolIOViewLongLineGuiTest, SequencesThatOnceWentWrongKeepTheTextAndTheClipboardExact)
{
    EXPECT_EQ(editing().runOnceFailedSequences(), 0);
}
