#pragma once

#include "editors/web/Language.h"
#include "editors/web/RawValue.h"
#include "foundation/json/Json.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace brindlet {

// The values of one model-generation request of the Generate Model tool: the kind of sample,
// the target language, the top-level type's name and the renderer options handed to the
// quicktype script. Nothing here is stored. A default-made Options holds the tool's initial
// values: JSON, Swift, no type name, "just types" on, optional properties off, Swift properties
// declared with var and no protocol.
struct QuickType {
    // The kind of sample in the input. Raw value "JSON".
    class Source {
    public:
        enum Value : std::uint8_t { json };

        constexpr Source(Value value) noexcept
            : m_value(value)
        {
        }
        constexpr operator Value() const noexcept { return m_value; }
        constexpr Value value() const noexcept { return m_value; }

        static std::optional<Source> fromRawValue(QStringView rawValue);
        QString rawValue() const;
        // "JSON".
        QString title() const;
        // The editor language of the input pane: json.
        ::brindlet::Language editorLanguage() const;
        static const QList<Source>& allCases();

    private:
        Value m_value;
    };

    // The target language. The raw value ("swift", "java", "cpp", "objc", "ts", "kotlin") is the
    // language name the script receives; it matches exactly, case included.
    class Language {
    public:
        enum Value : std::uint8_t { swift, java, cpp, objc, ts, kotlin };

        constexpr Language(Value value) noexcept
            : m_value(value)
        {
        }
        constexpr operator Value() const noexcept { return m_value; }
        constexpr Value value() const noexcept { return m_value; }

        static std::optional<Language> fromRawValue(QStringView rawValue);
        QString rawValue() const;
        // "Swift", "Java", "C++", "Objective C", "Typescript", "Kotlin".
        QString title() const;
        // The editor language the generated code shows in (TypeScript in the tsx mode).
        ::brindlet::Language editorLanguage() const;
        static const QList<Language>& allCases();

    private:
        Value m_value;
    };

    // Renderer options of every language. JSON: {"just-types": Boolean}.
    struct RendererOptions {
        bool justTypes = true;

        bool operator==(const RendererOptions&) const = default;
        void encode(plimsworth::JsonEncoder& encoder) const;
    };

    // Renderer options of the Swift target. JSON: {"mutable-properties": Boolean, "protocol": raw value}.
    struct SwiftOptions {
        // The protocol the generated Swift types adopt: raw values "none", "hashable", "equatable".
        class ImplementProtocol {
        public:
            enum Value : std::uint8_t { none, hashable, equatable };

            constexpr ImplementProtocol(Value value) noexcept
                : m_value(value)
            {
            }
            constexpr operator Value() const noexcept { return m_value; }
            constexpr Value value() const noexcept { return m_value; }

            static std::optional<ImplementProtocol> fromRawValue(QStringView rawValue);
            QString rawValue() const;
            // "None", "Hashable", "Equatable".
            QString title() const;
            static const QList<ImplementProtocol>& allCases();

        private:
            Value m_value;
        };

        bool mutableProperties = true;
        ImplementProtocol implementProtocol = ImplementProtocol::none;

        bool operator==(const SwiftOptions&) const = default;
        void encode(plimsworth::JsonEncoder& encoder) const;
    };

    struct Options {
        Source source = Source::json;
        Language lang = Language::swift;
        QString typeName;
        RendererOptions rendererOptions;
        bool allPropertiesOptional = false;
        SwiftOptions swift;

        bool operator==(const Options&) const = default;
        // JSON: {"source", "lang", "typeName", "rendererOptions", "allPropertiesOptional", "swift"}.
        void encode(plimsworth::JsonEncoder& encoder) const;
        // The JSON text of the options with the keys in that order (the JSON layer would sort them).
        QByteArray jsonText() const;

        // The renderer options and the Swift options (always both, whatever the language) as one
        // JavaScript object literal with single-quoted keys and texts, e.g.
        // {'just-types':true,'mutable-properties':true,'protocol':'none'}. "{}" when they cannot
        // be written.
        QString rendererOptionsText() const;

    private:
        // The members in the order of the fields.
        plimsworth::Json::OrderedMembers orderedMembers() const;
    };
};

} // namespace brindlet

template <>
struct plimsworth::JsonCoding<brindlet::QuickType::Source>
    : brindlet::rawvalue::RawValueJsonCoding<brindlet::QuickType::Source> {
};
template <>
struct plimsworth::JsonCoding<brindlet::QuickType::Language>
    : brindlet::rawvalue::RawValueJsonCoding<brindlet::QuickType::Language> {
};
template <>
struct plimsworth::JsonCoding<brindlet::QuickType::SwiftOptions::ImplementProtocol>
    : brindlet::rawvalue::RawValueJsonCoding<brindlet::QuickType::SwiftOptions::ImplementProtocol> {
};
