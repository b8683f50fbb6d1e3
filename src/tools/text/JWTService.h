#pragma once

#include <QString>

#include <stdexcept>

namespace brindlet {

// Decodes a JSON Web Token in its compact form (three parts separated by dots): the header and
// the payload as pretty JSON (JSONText::pretty: keys sorted, "/" not escaped), the signature as
// it stands. Nothing is verified. The text is not trimmed.
//
// Each of the first two parts is Base64url: "-" and "_" stand for "+" and "/", and "=" is
// appended until its UTF-8 length is a multiple of four. Characters outside the Base64 alphabet
// are skipped; what remains must be whole groups of four, with "=" (at most two) only at the end.
// The bytes must be UTF-8 text of a JSON object or array.
class JWTService {
public:
    struct Result {
        QString header;
        QString payload;
        QString signature;
        bool operator==(const Result&) const = default;
    };

    // Not three parts, or a part that is not Base64url of UTF-8 text.
    class DecodeError : public std::runtime_error {
    public:
        enum class Code { invalidJwt, tooLong };

        explicit DecodeError(Code code);
        Code code() const { return m_code; }
        // What the user is told.
        QString localizedDescription() const;

    private:
        Code m_code;
    };

    // Throws DecodeError, or JSONText::Error when a part's text is not a JSON object or array. A
    // token longer than maximumTokenLength is refused (tooLong) before it is split.
    static Result decode(const QString& token);
    static constexpr qsizetype maximumTokenLength = 20'000'000;
    // One part of the token decoded to its text (before the JSON step); throws DecodeError.
    static QString decodeSegment(const QString& segment);
};

} // namespace brindlet
