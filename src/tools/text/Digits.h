#pragma once

namespace brindlet {

// The value of an ASCII digit or letter as a digit of any radix up to 36 ("0" 0 ... "9" 9,
// "a" or "A" 10 ... "z" or "Z" 35); -1 for any other character.
constexpr int digitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'z') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'Z') {
        return c - u'A' + 10;
    }
    return -1;
}

} // namespace brindlet
