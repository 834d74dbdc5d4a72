// How a model option appears as an IPP attribute of the Printer
// Application, and how an IPP value turns back into the option's choice.
#pragma once

#include "ppd/ModelTable.h"

#include <cups/cups.h>

#include <string>

namespace zeltrak::papp {

enum class IppKind {
    None,      // not offered over IPP
    Boolean,   // choices "false"/"true"
    Integer,   // every choice is a number: a range
    Keyword,   // the choice keywords in lower case
};

IppKind ippKind(const models::Option& option);

// The range of an Integer option.
void integerRange(const models::Option& option, int& lower, int& upper);

// The IPP keyword of a choice of a Keyword option.
std::string ippKeyword(const models::Choice& choice);

// The choice keyword an IPP value (as PAPPL passes vendor values: "true",
// "3", "gradation") stands for; the option's default when the value is
// absent or not one the option takes.
std::string choiceFor(const models::Option& option, const char* ippValue);

// Adds "<name>-supported" and "<name>-default" of the option to `attrs`.
void addVendorAttributes(const models::Option& option, ipp_t* attrs);

}  // namespace zeltrak::papp
