/*
 * Runs a generation by installing two native functions as script globals, defining a script
 * function with the options written into its source, and calling it with the sample and the type
 * name. The script's promise ends in one of the two globals, which turn the script values into
 * text for the C++ callbacks. The globals belong to the shared context, so they must be in place
 * before the call and are replaced by the next generation.
 */
#include "tools/generators/QuickTypeService.h"

#include "foundation/JavaScriptLiteral.h"
#include "script/JSContext.h"
#include "tools/generators/QuickTypeJsService.h"

namespace brindlet {

QuickTypeService::QuickTypeService(QuickTypeJsService& scripts)
    : m_scripts(scripts)
{
}

// The three texts go in through one `arg` call, which fills the markers in a single pass, so a
// percent sign inside a renderer option is not taken for a later marker.
QString QuickTypeService::generateJsonScript(const QuickType::Options& options)
{
    // Only fixed words enter the source: the language name, the renderer options literal and a
    // Boolean. The library is looked up before anything else, so a context without it throws
    // here (an exception, no callback). What the library throws about the sample, and what its
    // promise rejects with, both end in `reject`.
    return QStringLiteral("function generateJson(input, typeName) {\n"
                          "    const lang = %1;\n"
                          "    const jsonInput = window.jsonInputForTargetLanguage(lang);\n"
                          "    new Promise(function (fulfil) {\n"
                          "        jsonInput.addSourceSync({ name: typeName, samples: [input] });\n"
                          "        const inputData = new window.InputData();\n"
                          "        inputData.addInput(jsonInput);\n"
                          "        fulfil(window.quicktype({\n"
                          "            inputData: inputData,\n"
                          "            lang: lang,\n"
                          "            rendererOptions: %2,\n"
                          "            allPropertiesOptional: %3\n"
                          "        }));\n"
                          "    }).then(function (result) { resolve(result.lines); },\n"
                          "        function (reason) { reject(String(reason)); });\n"
                          "}\n")
        .arg(plimsworth::javaScriptStringLiteral(options.lang.rawValue()), options.rendererOptionsText(),
            options.allPropertiesOptional ? QStringLiteral("true") : QStringLiteral("false"));
}

QString QuickTypeService::resultText(const QStringList& lines)
{
    QStringList kept;
    kept.reserve(lines.size());
    for (const QString& line : lines) {
        // Only a line's first two characters count, so an indented comment stays: "// a", "struct
        // A {", "  // b", "}" keeps the last three lines.
        if (!line.startsWith(QLatin1String("//"))) {
            kept.append(line);
        }
    }
    // Trimming after the join removes the blank lines left at the top once the leading comments
    // are gone; blank lines between declarations stay.
    return kept.join(QLatin1Char('\n')).trimmed();
}

void QuickTypeService::generate(
    const QString& input, const QuickType::Options& options, Callback onSuccess, Callback onFailure) const
{
    JSContext* context = m_scripts.context();
    if (context == nullptr) {
        return;
    }
    // Both native functions hold copies of the callbacks, because the promise may call them after
    // this method has returned.
    context->setGlobal(QStringLiteral("resolve"),
        context->newFunction(QStringLiteral("resolve"), [onSuccess](const QList<JSValue>& arguments) {
            QStringList lines;
            // Without arguments the list stays empty and `onSuccess` still runs, with empty text.
            if (!arguments.isEmpty()) {
                for (const JSValue& line : arguments.constFirst().toList()) {
                    lines.append(line.toString().value_or(QString()));
                }
            }
            if (onSuccess) {
                onSuccess(resultText(lines));
            }
            return JSValue();
        }));
    context->setGlobal(QStringLiteral("reject"),
        context->newFunction(QStringLiteral("reject"), [onFailure](const QList<JSValue>& arguments) {
            const QString reason
                = arguments.isEmpty() ? QString() : arguments.constFirst().toString().value_or(QString());
            if (onFailure) {
                onFailure(reason);
            }
            return JSValue();
        }));
    context->evaluateScript(generateJsonScript(options));
    const JSValue generateJson = context->global(QStringLiteral("generateJson"));
    if (!generateJson.isFunction()) {
        return;
    }
    generateJson.call({ context->value(input), context->value(options.typeName) });
    // A stop is reported from here, not through `reject`. The reason fills the middle of a
    // sentence and has to read as a verb phrase: "ran too long" gives "The generation ran too long
    // and was stopped."
    if (context->wasStopped() && onFailure) {
        onFailure(QStringLiteral("The generation %1 and was stopped.").arg(context->stopReason()));
    }
}

} // namespace brindlet
