#pragma once

#include <QString>

namespace brindlet {

// Where the code editor's resources live among the application's resources.
class EditorResources {
public:
    // "editor/languages.json": the language table behind Language::fileExtension().
    static QString languagesPath();
    // "editor/ace/index.html": the editor page; its folder holds the Ace library files.
    static QString pagePath();
    // The folder of the language icons ("Language/file_type_<word>.svg").
    static QString iconFolder();
};

} // namespace brindlet
