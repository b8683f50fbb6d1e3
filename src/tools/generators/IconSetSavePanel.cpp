#include "tools/generators/IconSetSavePanel.h"

#include <QDir>
#include <QFileInfo>

namespace brindlet {

IconSetSavePanel::IconSetSavePanel(QWidget* parent, const QString& proposedName)
    : QFileDialog(parent)
{
    // Qt's own dialog: the accept rule below needs it, and it offers "Create New Folder".
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setDirectory(QDir::homePath());
    selectFile(proposedName);
}

void IconSetSavePanel::accept()
{
    const QStringList chosen = selectedFiles();
    if (!chosen.isEmpty()) {
        const QFileInfo info(chosen.constFirst());
        if (info.isDir() && info.fileName().endsWith(QLatin1String(".appiconset"))) {
            QDialog::accept(); // reuse the icon set rather than open it
            return;
        }
    }
    QFileDialog::accept();
}

std::optional<QString> IconSetSavePanel::choose(QWidget* window, const QString& proposedName)
{
    IconSetSavePanel panel(window, proposedName);
    panel.setWindowModality(Qt::WindowModal);
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return panel.selectedFiles().constFirst();
}

} // namespace brindlet
