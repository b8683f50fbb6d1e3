/*
 * Builds the option form of the Generate Model page and keeps it in step with the options behind a
 * binding. A user's edit goes from the widget's signal to a binding mapped to that field. The way
 * back is reload(), which reads the options and sets the widgets with their signals blocked, so
 * showing a value doesn't write it again. The two row classes fill their pickers, call reload()
 * and only then connect, so building the form writes nothing.
 */
#include "tools/generators/ToolGenerateModelOptionSections.h"

#include "tools/framework/OptionSectionView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>

#include <algorithm>

namespace brindlet {

namespace {

QFormLayout* formLayout(QWidget* owner)
{
    auto* rows = new QFormLayout(owner);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return rows;
}

// Selects the item whose data is `rawValue`, without announcing it.
void selectRawValue(QComboBox* picker, const QString& rawValue)
{
    const QSignalBlocker blocker(picker);
    // findData() gives -1 for a value with no item, which leaves the picker with nothing selected.
    picker->setCurrentIndex(picker->findData(rawValue));
}

void setChecked(QCheckBox* toggle, bool checked)
{
    const QSignalBlocker blocker(toggle);
    toggle->setChecked(checked);
}

} // namespace

ToolGenerateModelRendererOptionSection::ToolGenerateModelRendererOptionSection(
    plimsworth::Binding<QuickType::Options> options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    auto* rows = formLayout(this);
    m_typeName = new QLineEdit(this);
    m_typeName->setMinimumWidth(200);
    rows->addRow(QStringLiteral("Type name"), m_typeName);

    m_source = new QComboBox(this);
    for (const QuickType::Source source : QuickType::Source::allCases()) {
        m_source->addItem(source.title(), source.rawValue());
    }
    rows->addRow(QStringLiteral("Source"), m_source);

    m_language = new QComboBox(this);
    QList<QuickType::Language> languages = QuickType::Language::allCases();
    // Sorting moves the items away from their allCases() order, so an index says nothing about the
    // language; reload() and the handler below go by the raw value kept as the item's data.
    std::sort(languages.begin(), languages.end(),
        [](QuickType::Language a, QuickType::Language b) { return a.title() < b.title(); });
    for (const QuickType::Language language : languages) {
        m_language->addItem(language.title(), language.rawValue());
    }
    rows->addRow(QStringLiteral("Language"), m_language);

    m_justTypes = new QCheckBox(QStringLiteral("Only type"), this);
    rows->addRow(m_justTypes);
    m_allPropertiesOptional = new QCheckBox(QStringLiteral("Optional properties"), this);
    rows->addRow(m_allPropertiesOptional);

    // Adding the first item to an empty combo box selects it, so both pickers have already changed
    // their index by now. Connected any earlier, those changes would overwrite the bound source
    // and language.
    reload();

    // textEdited fires for the user's typing and not for setText(), so reload() can't end up in
    // this handler.
    connect(m_typeName, &QLineEdit::textEdited, this,
        [this](const QString& text) { m_options.map(&QuickType::Options::typeName).set(text); });
    connect(m_source, &QComboBox::currentIndexChanged, this, [this] {
        // A raw value that maps to no case leaves the bound source as it is.
        if (const auto source = QuickType::Source::fromRawValue(m_source->currentData().toString())) {
            m_options.map(&QuickType::Options::source).set(*source);
        }
    });
    connect(m_language, &QComboBox::currentIndexChanged, this, [this] {
        if (const auto language = QuickType::Language::fromRawValue(m_language->currentData().toString())) {
            m_options.map(&QuickType::Options::lang).set(*language);
        }
    });
    connect(m_justTypes, &QCheckBox::toggled, this, [this](bool on) {
        // The flag sits one level deeper, inside rendererOptions, so the binding is mapped twice.
        m_options.map(&QuickType::Options::rendererOptions).map(&QuickType::RendererOptions::justTypes).set(on);
    });
    connect(m_allPropertiesOptional, &QCheckBox::toggled, this,
        [this](bool on) { m_options.map(&QuickType::Options::allPropertiesOptional).set(on); });
}

void ToolGenerateModelRendererOptionSection::reload()
{
    const QuickType::Options options = m_options.get();
    // Typing writes the options, and a reload that follows finds the same text and leaves the
    // field alone. Calling setText() regardless would send the caret to the end after a letter
    // typed in the middle of the name.
    if (m_typeName->text() != options.typeName) {
        const QSignalBlocker blocker(m_typeName);
        m_typeName->setText(options.typeName);
    }
    selectRawValue(m_source, options.source.rawValue());
    selectRawValue(m_language, options.lang.rawValue());
    setChecked(m_justTypes, options.rendererOptions.justTypes);
    setChecked(m_allPropertiesOptional, options.allPropertiesOptional);
}

// The binding covers the Swift options alone, so this view doesn't know the target language and
// can't hide itself; ToolGenerateModelOptionSections does that.
ToolGenerateModelSwiftOptionView::ToolGenerateModelSwiftOptionView(
    plimsworth::Binding<QuickType::SwiftOptions> swift, QWidget* parent)
    : QWidget(parent)
    , m_swift(std::move(swift))
{
    auto* rows = formLayout(this);
    m_mutableProperties = new QCheckBox(QStringLiteral("Declare properties as var"), this);
    rows->addRow(m_mutableProperties);
    m_protocol = new QComboBox(this);
    for (const auto protocol : QuickType::SwiftOptions::ImplementProtocol::allCases()) {
        m_protocol->addItem(protocol.title(), protocol.rawValue());
    }
    rows->addRow(QStringLiteral("Implement protocol"), m_protocol);

    // Comes before the connections because the protocol picker selected its first item while it
    // was being filled.
    reload();

    connect(m_mutableProperties, &QCheckBox::toggled, this,
        [this](bool on) { m_swift.map(&QuickType::SwiftOptions::mutableProperties).set(on); });
    connect(m_protocol, &QComboBox::currentIndexChanged, this, [this] {
        const QString raw = m_protocol->currentData().toString();
        if (const auto protocol = QuickType::SwiftOptions::ImplementProtocol::fromRawValue(raw)) {
            m_swift.map(&QuickType::SwiftOptions::implementProtocol).set(*protocol);
        }
    });
}

void ToolGenerateModelSwiftOptionView::reload()
{
    const QuickType::SwiftOptions swift = m_swift.get();
    setChecked(m_mutableProperties, swift.mutableProperties);
    selectRawValue(m_protocol, swift.implementProtocol.rawValue());
}

ToolGenerateModelOptionSections::ToolGenerateModelOptionSections(
    plimsworth::Binding<QuickType::Options> options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    m_renderer = new ToolGenerateModelRendererOptionSection(m_options);
    m_swift = new ToolGenerateModelSwiftOptionView(m_options.map(&QuickType::Options::swift));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 20);
    row->setSpacing(20);
    // Top alignment keeps each section at its own height instead of stretching the shorter one.
    // The stretch added last takes the spare width, so the sections stay together.
    row->addWidget(new OptionSectionView(QStringLiteral("Types"), m_renderer, this), 0, Qt::AlignTop);
    m_swiftSection = new OptionSectionView(QStringLiteral("Swift"), m_swift, this);
    row->addWidget(m_swiftSection, 0, Qt::AlignTop);
    row->addStretch(1);
    // Both groups of rows have loaded themselves by now; what this adds is whether the Swift box
    // shows.
    reload();
}

void ToolGenerateModelOptionSections::reload()
{
    m_renderer->reload();
    // Refreshed even while the box is hidden, so the rows are already right when the language
    // turns to Swift.
    m_swift->reload();
    // The section keeps its title for the other languages; its rows (and their values) wait.
    m_swiftSection->box()->setVisible(m_options.get().lang == QuickType::Language::swift);
}

} // namespace brindlet
