// The Generate Model tool's manager against a small stand-in for the quicktype library.
#include "tools/generators/ToolGenerateModel.h"
#include "tools/generators/QuickTypeJsService.h"
#include "tools/generators/QuickTypeService.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace brindlet;

namespace {

// Answers a JSON object with "type <name>" and the sample's keys; refuses anything else.
const char fakeLibrary[] = R"JS(
window.jsonInputForTargetLanguage = function (lang) {
    return { addSourceSync: function (source) { this.name = source.name; this.value = JSON.parse(source.samples[0]); } };
};
window.InputData = function () { this.addInput = function (input) { this.input = input; }; };
window.quicktype = function (options) {
    const input = options.inputData.input;
    return Promise.resolve({ lines: ['// header', options.lang + ' type ' + input.name + ' ' + Object.keys(input.value).join(',')] });
};
)JS";

class GenerateModelManager : public ::testing::Test {
protected:
    GenerateModelManager()
    {
        QFile file(m_folder.filePath(QStringLiteral("quicktype.js")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fakeLibrary);
        file.close();
        m_scripts = std::make_unique<QuickTypeJsService>(file.fileName());
        m_service = std::make_unique<QuickTypeService>(*m_scripts);
        manager = std::make_unique<ToolGenerateModelManager>(m_service.get());
    }

    QTemporaryDir m_folder;
    std::unique_ptr<QuickTypeJsService> m_scripts;
    std::unique_ptr<QuickTypeService> m_service;
    std::unique_ptr<ToolGenerateModelManager> manager;
};

TEST_F(GenerateModelManager, StartsWithTheToolsInitialOptions)
{
    const QuickType::Options& options = ToolGenerateModel().manager().options();
    EXPECT_EQ(options.source, QuickType::Source::json);
    EXPECT_EQ(options.lang, QuickType::Language::swift);
    EXPECT_TRUE(options.typeName.isEmpty());
    EXPECT_TRUE(options.rendererOptions.justTypes);
    EXPECT_FALSE(options.allPropertiesOptional);
    EXPECT_TRUE(options.swift.mutableProperties);
    EXPECT_EQ(options.swift.implementProtocol, QuickType::SwiftOptions::ImplementProtocol::none);
    EXPECT_EQ(&ToolGenerateModel().manager(), &ToolGenerateModelManager::shared());
}

TEST_F(GenerateModelManager, OutputIsWrittenOnTheMainQueueOnlyWhenGenerateIsPressed)
{
    QSignalSpy outputs(manager.get(), &ToolGenerateModelManager::outputChanged);
    manager->setInput(QStringLiteral(R"({"id": 1, "name": "x"})"));
    QuickType::Options options = manager->options();
    options.typeName = QStringLiteral("Item");
    options.lang = QuickType::Language::kotlin;
    manager->setOptions(options);
    testsupport::drainMainQueue();
    EXPECT_EQ(outputs.count(), 0); // editing never generates

    manager->generate();
    EXPECT_TRUE(manager->output().isEmpty()); // not while the script runs
    testsupport::drainMainQueue();
    EXPECT_EQ(manager->output(), QStringLiteral("kotlin type Item id,name"));
    EXPECT_EQ(manager->input(), QStringLiteral(R"({"id": 1, "name": "x"})"));
}

TEST_F(GenerateModelManager, ARefusedSampleShowsTheErrorAndTheNextSuccessReplacesIt)
{
    manager->setInput(QStringLiteral(R"({"a": 1})"));
    manager->generate();
    testsupport::drainMainQueue();
    ASSERT_EQ(manager->output(), QStringLiteral("swift type  a"));

    manager->setInput(QStringLiteral("not json"));
    testing::internal::CaptureStdout();
    manager->generate();
    testsupport::drainMainQueue();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(manager->output().startsWith(QStringLiteral("SyntaxError"))) << qPrintable(manager->output());
    EXPECT_EQ(printed, manager->output().toStdString() + "\n");
    EXPECT_EQ(manager->input(), QStringLiteral("not json"));

    manager->setInput(QStringLiteral(R"({"b": 2})"));
    manager->generate();
    testsupport::drainMainQueue();
    EXPECT_EQ(manager->output(), QStringLiteral("swift type  b"));
}

TEST_F(GenerateModelManager, PaneOptionsFollowTheUsersEditorAndTheTargetLanguage)
{
    Option user;
    user.fontSize = 21;
    user.wraps = false;
    user.language = Language::python;
    QuickType::Options options;
    for (const QuickType::Language lang : QuickType::Language::allCases()) {
        options.lang = lang;
        const Option input = ToolGenerateModel::inputOption(options, user);
        const Option output = ToolGenerateModel::outputOption(options, user);
        EXPECT_EQ(input.language, Language::json);
        EXPECT_EQ(output.language, lang.editorLanguage());
        EXPECT_EQ(output.fontSize, 21);
        EXPECT_FALSE(output.wraps);
        EXPECT_EQ(input.fontSize, 21);
    }
}

} // namespace
