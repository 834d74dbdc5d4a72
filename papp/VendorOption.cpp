// How a model option appears as an IPP attribute of the Printer Application.
#include "VendorOption.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <strings.h>
#include <vector>

namespace zeltrak::papp {

namespace {

// Accepts only a whole base-10 number: "+1" gives 1, while "", "Auto" or "12abc" fail because
// strtol must stop at the terminating NUL.
bool parseInt(const std::string& s, long& out)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 10);
    return end && *end == '\0';
}

}  // namespace

// A blank ippName wins over everything, then the boolean flag; otherwise one non-numeric choice
// keyword makes the option Keyword, so TonerMode ("0".."3") is Integer and Screen ("Auto"...) is
// Keyword.
IppKind ippKind(const models::Option& option)
{
    if (option.ippName.empty())
        return IppKind::None;
    if (option.boolean)
        return IppKind::Boolean;
    long v;
    for (const models::Choice& c : option.choices)
        if (!parseInt(c.keyword, v))
            return IppKind::Keyword;
    return IppKind::Integer;
}

// Starts from INT_MAX/INT_MIN and narrows over the numeric keywords, so brightness ("100".."1000")
// gives 100..1000 and a density gives -3..3.
void integerRange(const models::Option& option, int& lower, int& upper)
{
    lower = INT_MAX;
    upper = INT_MIN;
    long v;
    for (const models::Choice& c : option.choices)
        if (parseInt(c.keyword, v)) {
            lower = std::min(lower, int(v));
            upper = std::max(upper, int(v));
        }
}

// Lower-cases each byte, so "Gradation" maps to "gradation".
std::string ippKeyword(const models::Choice& choice)
{
    std::string k = choice.keyword;
    for (char& c : k)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return k;
}

std::string choiceFor(const models::Option& option, const char* ippValue)
{
    // Every rejected or unmatched value falls back to the option's default keyword.
    const std::string fallback = option.defaultValue().keyword;
    if (!ippValue)
        return fallback;
    const std::string value = ippValue;
    switch (ippKind(option)) {
    case IppKind::None:
        return fallback;
    case IppKind::Boolean: {
        // Accepts "true" or "false" in any case, then returns the option's own spelling of it.
        const bool on = strcasecmp(ippValue, "true") == 0;
        if (!on && strcasecmp(ippValue, "false") != 0)
            return fallback;
        for (const models::Choice& c : option.choices)
            if (strcasecmp(c.keyword.c_str(), on ? "true" : "false") == 0)
                return c.keyword;
        return fallback;
    }
    case IppKind::Integer: {
        long v;
        if (!parseInt(value, v))
            return fallback;
        // The choice of that number, in the spelling the PPD gives it ("+1").
        long c;
        for (const models::Choice& choice : option.choices)
            if (parseInt(choice.keyword, c) && c == v)
                return choice.keyword;
        // A number that is no choice but lies inside the range is passed on as plain decimal:
        // brightness "250" gives "250".
        int lower, upper;
        integerRange(option, lower, upper);
        if (v < lower || v > upper)
            return fallback;
        return std::to_string(v);
    }
    case IppKind::Keyword:
        // The IPP value is compared as given against the lower-cased keyword: "gradation" finds
        // "Gradation", but "Gradation" matches nothing.
        for (const models::Choice& c : option.choices)
            if (ippKeyword(c) == value)
                return c.keyword;
        return fallback;
    }
    return fallback;
}

void addVendorAttributes(const models::Option& option, ipp_t* attrs)
{
    // For ippName "toner-saving" these are "toner-saving-supported" and "toner-saving-default".
    const std::string supported = option.ippName + "-supported";
    const std::string def = option.ippName + "-default";
    switch (ippKind(option)) {
    case IppKind::None:
        return;
    case IppKind::Boolean:
        ippAddBoolean(attrs, IPP_TAG_PRINTER, supported.c_str(), 1);
        ippAddBoolean(attrs, IPP_TAG_PRINTER, def.c_str(),
                      strcasecmp(option.defaultValue().keyword.c_str(), "true") == 0);
        return;
    case IppKind::Integer: {
        int lower, upper;
        integerRange(option, lower, upper);
        ippAddRange(attrs, IPP_TAG_PRINTER, supported.c_str(), lower, upper);
        // atoi also reads a leading '+', so a "+1" default gives 1.
        ippAddInteger(attrs, IPP_TAG_PRINTER, IPP_TAG_INTEGER, def.c_str(),
                      std::atoi(option.defaultValue().keyword.c_str()));
        return;
    }
    case IppKind::Keyword: {
        // words owns the lowered strings and values only points into them, so words must stay
        // unchanged until ippAddStrings has run.
        std::vector<std::string> words;
        for (const models::Choice& c : option.choices)
            words.push_back(ippKeyword(c));
        std::vector<const char*> values;
        for (const std::string& w : words)
            values.push_back(w.c_str());
        ippAddStrings(attrs, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, supported.c_str(), int(values.size()), nullptr,
                      values.data());
        ippAddString(attrs, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, def.c_str(), nullptr,
                     ippKeyword(option.defaultValue()).c_str());
        return;
    }
    }
}

}  // namespace zeltrak::papp
