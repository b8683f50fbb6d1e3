// The Generate Model option form on the offscreen platform.
#include "tools/framework/OptionSectionView.h"
#include "tools/generators/ToolGenerateModelOptionSections.h"
#include "ui-kit/TextLabel.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>

using namespace brindlet;

namespace {

// Checks the option form against the options value it is bound to. Edits made in the widgets are
// read back from the value at once, while a change made directly to the value reaches the widgets
// only through reload(). Picker titles are collected by index, so that a comparison covers their
// order as well as their wording.
QStringList items(const QComboBox* picker)
{
    QStringList titles;
    for (int index = 0; index < picker->count(); ++index) {
        titles << picker->itemText(index);
    }
    return titles;
}

class GenerateModelOptions : public ::testing::Test {
protected:
    // Declared before the form, which writes through to it: it has to exist first and be destroyed
    // last.
    QuickType::Options options;
    ToolGenerateModelOptionSections form { plimsworth::Binding<QuickType::Options>::to(options) };
};

TEST_F(GenerateModelOptions, PickersListTheirChoicesInTheirOrder)
{
    ToolGenerateModelRendererOptionSection* types = form.rendererSection();
    EXPECT_EQ(items(types->languagePicker()),
        (QStringList { "C++", "Java", "Kotlin", "Objective C", "Swift", "Typescript" }));
    EXPECT_EQ(types->languagePicker()->currentText(), QStringLiteral("Swift"));
    EXPECT_EQ(items(types->sourcePicker()), QStringList { "JSON" });
    EXPECT_EQ(items(form.swiftOptionView()->protocolPicker()), (QStringList { "None", "Hashable", "Equatable" }));
    EXPECT_EQ(form.swiftSection()->headerLabel()->text(), QStringLiteral("Swift"));
    EXPECT_EQ(types->justTypesToggle()->text(), QStringLiteral("Only type"));
    EXPECT_EQ(types->allPropertiesOptionalToggle()->text(), QStringLiteral("Optional properties"));
    EXPECT_EQ(form.swiftOptionView()->mutablePropertiesToggle()->text(), QStringLiteral("Declare properties as var"));
}

TEST_F(GenerateModelOptions, EditsWriteTheOptionsAtOnce)
{
    form.show();
    ToolGenerateModelRendererOptionSection* types = form.rendererSection();
    // Typed key by key, the text is It's "A\B". Quotes and the backslash have to arrive as typed,
    // with no escaping added by the form.
    QTest::keyClicks(types->typeNameField(), QStringLiteral("It's \"A\\B\""));
    EXPECT_EQ(options.typeName, QStringLiteral("It's \"A\\B\""));
    types->justTypesToggle()->click();
    // This option starts on, so one click turns it off; the next one starts off and goes on.
    EXPECT_FALSE(options.rendererOptions.justTypes);
    types->allPropertiesOptionalToggle()->click();
    EXPECT_TRUE(options.allPropertiesOptional);
    types->languagePicker()->setCurrentIndex(0);
    EXPECT_EQ(options.lang, QuickType::Language::cpp);
    // Counted from 0 in None, Hashable, Equatable, so 2 is Equatable.
    form.swiftOptionView()->protocolPicker()->setCurrentIndex(2);
    EXPECT_EQ(options.swift.implementProtocol, QuickType::SwiftOptions::ImplementProtocol::equatable);
    form.swiftOptionView()->mutablePropertiesToggle()->click();
    EXPECT_FALSE(options.swift.mutableProperties);
    // Checked again at the end: a later edit that wrote back an old copy of the options would have
    // lost the name.
    EXPECT_EQ(options.typeName, QStringLiteral("It's \"A\\B\""));
}

TEST_F(GenerateModelOptions, SwiftRowsShowOnlyForSwiftAndKeepTheirValues)
{
    form.show();
    // Set behind the form's back, so the picker knows nothing of it until the reload.
    options.swift.implementProtocol = QuickType::SwiftOptions::ImplementProtocol::hashable;
    form.reload();
    EXPECT_TRUE(form.swiftOptionView()->isVisible());

    form.rendererSection()->languagePicker()->setCurrentText(QStringLiteral("Kotlin"));
    form.reload(); // what the page does when the manager announces the change
    EXPECT_EQ(options.lang, QuickType::Language::kotlin);
    EXPECT_FALSE(form.swiftOptionView()->isVisible());
    // Only the rows below the header hide for another language; the header stays.
    EXPECT_TRUE(form.swiftSection()->headerLabel()->isVisible());

    form.rendererSection()->languagePicker()->setCurrentText(QStringLiteral("Swift"));
    form.reload();
    EXPECT_TRUE(form.swiftOptionView()->isVisible());
    // Hashable rather than the initial None shows that the value survived the change to Kotlin and
    // back.
    EXPECT_EQ(form.swiftOptionView()->protocolPicker()->currentText(), QStringLiteral("Hashable"));
}

} // namespace
