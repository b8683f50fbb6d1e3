// The editor's built resources agree with its vocabulary: a mode file for every language, a
// theme file for every theme, the language table and the language icons.
#include "editors/web/EditorResources.h"
#include "editors/web/Language.h"
#include "editors/web/LanguageInfo.h"
#include "editors/web/Theme.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace brindlet;

// Walks the language and theme lists and checks each value against the files on disk, then checks
// the extension and icon name derived for each language. Paths are built from raw values, so
// adding a language or theme without its matching file fails here. Fixed rows pin exact results,
// while the loops over all languages check only the general form.
TEST(EditorResources, EveryLanguageAndThemeHasItsAceFile)
{
    const QString page = EditorResources::pagePath();
    ASSERT_FALSE(page.isEmpty());
    // Mode, theme and core scripts are looked up beside the page itself, so the page path must be
    // found first.
    const QString folder = QFileInfo(page).absolutePath();
    for (const Language language : Language::allCases()) {
        EXPECT_TRUE(QFileInfo::exists(folder + "/mode-" + language.rawValue() + ".js"))
            << language.rawValue().toStdString();
    }
    for (const Theme theme : Theme::allCases()) {
        EXPECT_TRUE(QFileInfo::exists(folder + "/theme-" + theme.rawValue() + ".js")) << theme.rawValue().toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(folder + "/ace.js"));
}

TEST(EditorResources, LanguageTableGivesFileExtensions)
{
    EXPECT_FALSE(languageInfos().isEmpty());
    const std::pair<Language, const char*> rows[] = {
        { Language::swift, "swift" },
        { Language::c_cpp, "cpp" },
        { Language::javascript, "js" },
        { Language::python, "py" },
        { Language::perl6, "p6" },
        { Language::plain_text, "txt" },
        { Language::markdown, "md" },
        { Language::golang, "go" },
    };
    for (const auto& [language, extension] : rows) {
        EXPECT_EQ(language.fileExtension(), QString::fromLatin1(extension)) << language.rawValue().toStdString();
    }
    for (const Language language : Language::allCases()) {
        const QString extension = language.fileExtension();
        // Whatever the table holds, the result must be usable as a plain suffix: not empty, no
        // slash, no leading caret.
        EXPECT_FALSE(extension.isEmpty() || extension.contains('/') || extension.startsWith('^'))
            << language.rawValue().toStdString() << ": " << extension.toStdString();
    }
}

TEST(EditorResources, LanguageIconsFallBackToTheDefaultImage)
{
    EXPECT_TRUE(QFileInfo::exists(EditorResources::iconFolder() + "/default_file.svg"));
    EXPECT_EQ(Language(Language::swift).iconImageName(), "Language/file_type_swift");
    // The file name comes from the icon word, not the raw value: jsx has the word "javascript" and
    // so shares that image.
    EXPECT_EQ(Language(Language::jsx).iconImageName(), "Language/file_type_javascript");
    EXPECT_EQ(Language(Language::c_cpp).iconImageName(), "Language/file_type_c_cpp");
    EXPECT_EQ(Language(Language::abap).iconImageName(), "Language/default_file") << "no icon of its own";
    for (const Language language : Language::allCases()) {
        const QString name = language.iconImageName();
        EXPECT_TRUE(name == "Language/default_file" || name == "Language/file_type_" + language.iconWord())
            << language.rawValue().toStdString();
    }
}
