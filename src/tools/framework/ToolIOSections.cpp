/*
 * Wraps a tool's panes in titled sections whose Copy reads its binding when it is used, not when
 * the section is built.
 */
#include "tools/framework/ToolIOSections.h"

#include "settings/SectionView.h"

namespace brindlet::View {

SectionView* toolInputSection(
    plimsworth::Binding<QString> input, std::function<void()> reload, QWidget* content, QWidget* parent)
{
    return new SectionView(QStringLiteral("Input"), ActionButtons::CopySource([input] { return input.get(); }),
        plimsworth::Binding<QString>([input] { return input.get(); },
            [input, reload = std::move(reload)](const QString& text) {
                // The write comes first because `reload` reads the text back. It runs even if the
                // setter kept the old text, which the pane then shows.
                input.set(text);
                reload();
            }),
        content, parent);
}

SectionView* toolOutputSection(plimsworth::Binding<QString> output, QWidget* content, QWidget* parent)
{
    // No paste binding is given, so this section has no way to write.
    return new SectionView(QStringLiteral("Output"), ActionButtons::CopySource([output] { return output.get(); }),
        std::nullopt, content, parent);
}

} // namespace brindlet::View
