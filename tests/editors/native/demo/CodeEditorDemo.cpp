// The native code editor with a sample file, a theme and a language picker, for screenshots:
//   gallimont_demo [--theme NAME] [--language NAME] [--file PATH]
#include "editors/native/UXCodeTextViewRepresentable.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

using namespace gallimont;

namespace {

// Mixes line and block comments, a template, strings, and decimal, hexadecimal and floating-point
// numbers, so one screen shows many of a theme's colours. In a raw string "\n" stays a backslash
// and a letter, and the text must not contain a closing parenthesis followed directly by a double
// quote, which would end it.
const char* sample = R"(// A small program to look at the colours.
#include <iostream>
#include <string>
#include <vector>

/* Greets everybody
   on the list. */
template <typename Name>
class Greeter {
public:
    explicit Greeter(std::vector<Name> names) : m_names(std::move(names)) {}

    int greet() const
    {
        int count = 0;
        for (const auto& name : m_names) {
            std::cout << "Hello, " << name << "!\n";
            ++count;
        }
        return count * 0x10 + 3.5e2;
    }

private:
    std::vector<Name> m_names;
};

int main()
{
    Greeter<std::string> greeter({"Ada", "Grace", "Linus"});
    return greeter.greet() > 0 ? 0 : 1;
}
)";

} // namespace

// The editor's configuration refers to local variables of this function. They stay alive while it
// is in use, because exec() returns only when the application ends.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOption({ QStringLiteral("theme"), QStringLiteral("Colour theme."), QStringLiteral("name") });
    parser.addOption({ QStringLiteral("language"), QStringLiteral("Language."), QStringLiteral("name") });
    parser.addOption({ QStringLiteral("file"), QStringLiteral("File to show."), QStringLiteral("path") });
    // Has to run before any option is read. It ends the program itself on an unknown option.
    parser.process(application);

    QString text = QString::fromUtf8(sample);
    if (parser.isSet(QStringLiteral("file"))) {
        QFile file(parser.value(QStringLiteral("file")));
        // If the file can't be opened, the built-in sample stays.
        if (file.open(QIODevice::ReadOnly)) {
            text = QString::fromUtf8(file.readAll());
        }
    }
    double fontSize = 13;
    ThemeName theme = parser.isSet(QStringLiteral("theme")) ? ThemeName(parser.value(QStringLiteral("theme")))
                                                            : ThemeName::defaultTheme();
    Language language
        = parser.isSet(QStringLiteral("language")) ? Language(parser.value(QStringLiteral("language"))) : Language::cpp;

    // Created after the application and so destroyed before it, as Qt requires of widgets. Through
    // its layouts it comes to own the controls made with new below.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Gallimont"));
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new QHBoxLayout;
    auto* themes = new QComboBox;
    for (const ThemeName& name : ThemeName::allCases()) {
        themes->addItem(name.rawValue());
    }
    // Done before the signals are connected, so setting the start values doesn't reconfigure the
    // editor. A name missing from the list leaves the box on its current entry.
    themes->setCurrentText(theme.rawValue());
    auto* languages = new QComboBox;
    for (const Language& name : Language::allCases()) {
        languages->addItem(name.rawValue());
    }
    languages->setCurrentText(language.rawValue());
    // The "&" makes Alt+T a shortcut, and the buddy is the control that receives the focus.
    auto* themeLabel = new QLabel(QStringLiteral("&Theme:"));
    themeLabel->setBuddy(themes);
    auto* languageLabel = new QLabel(QStringLiteral("&Language:"));
    languageLabel->setBuddy(languages);
    bar->addWidget(themeLabel);
    bar->addWidget(themes);
    bar->addSpacing(12);
    bar->addWidget(languageLabel);
    bar->addWidget(languages);
    bar->addStretch();
    layout->addLayout(bar);

    // Captures by reference, so each call builds a configuration from the theme and language
    // chosen at that moment.
    const auto configuration = [&] {
        return CodeEditor(plimsworth::Binding<QString>::to(text), std::nullopt, language, theme,
            plimsworth::Binding<double>::to(fontSize), Flags::editorDefaults, IndentStyle::softTab(4));
    };
    auto* editor = new CodeEditorWidget(configuration());
    // The stretch of 1 gives the editor the spare height, and the bar keeps its own.
    layout->addWidget(editor, 1);
    QObject::connect(themes, &QComboBox::currentTextChanged, editor, [&](const QString& name) {
        // The variable must change before configuration() reads it, or the editor would get the
        // previous theme again.
        theme = ThemeName(name);
        editor->setConfig(configuration());
    });
    QObject::connect(languages, &QComboBox::currentTextChanged, editor, [&](const QString& name) {
        language = Language(name);
        editor->setConfig(configuration());
    });
    window.resize(900, 720);
    window.show();
    // Puts the keyboard in the text and not in the first combo box.
    editor->setFocus();
    return application.exec();
}
