// The numbered message table of the control and the language engine (4096 and up).
#include "base/messages.h"

namespace tintora {

namespace {
// Pairs a message number with its text; the numbers in kMessages are not contiguous (4128, 4132
// and 4133 have no entry), so lookup matches ids rather than indexing by offset.
struct Entry {
    int id;
    const char* text;
};

// Texts without arguments are used as they stand, so the "%%" of a section name stays doubled.
constexpr Entry kMessages[] = {
    {4096, "'=' expected"},
    {4097, "'(' expected"},
    {4098, "')' expected"},
    {4099, "',' expected"},
    {4100, "'[' expected"},
    {4101, "']' expected"},
    {4102, "String value expected"},
    {4103, "Script syntax error"},
    {4104, "Expression expected"},
    {4105, "Too many editable styles"},
    {4106, "Value must be 0..255"},
    {4107, "Character range error"},
    {4108, "Duplicate entry in %%word table"},
    {4109, "Single character specifier expected"},
    {4110, "Maximum of 4 character specifier allowed"},
    {4111, "Numeric value out of range"},
    {4112, "Duplicate entry in %%handler table"},
    {4113, "Ambigious start set in %%token table"},
    {4114, "Duplicate %%effect entry"},
    {4115, "Bad font style specifier"},
    {4116, "Unexpected EOF"},
    {4117, "Unknown script identifier"},
    {4118, "Key function name cannot be blank"},
    {4119, "Key specification required"},
    {4120, "Not implemented yet"},
    {4121, "Recursive expansion of macro '%s'"},
    {4122, "** ERROR near line %d, Column %d: %s"},
    {4123, "#include filename missing terminating %s"},
    {4124, "Unable to open #include file %s%s%s"},
    {4125, "Identifier"},
    {4126, "Unknown"},
    {4127, "Unknown character in input stream: #$%.2x"},
    {4129,
     "%s: DFM file saved by different version of TTintEditParser.\n\rRecompile script to update DFM "
     "file.\n\rExpected version was %d read version was %d"},
    {4130, "Range error, value outwith %d .. %d"},
    {4131, "Token value %d re-specified in ContextState"},
    {4134, "Macro name expected after #ifdef"},
    {4135, "#include filename not enclosed in \"...\" or <...>"},
    {4136, "Macro name expected"},
};
}  // namespace

// Returns the stored text as it stands: formats such as 4122 are not filled in here, and the
// caller passes them to Format with their arguments.
const char* LoadStr(int id) {
    // A linear scan of the table, in table order; the first entry with a matching id wins.
    for (const Entry& e : kMessages)
        if (e.id == id) return e.text;
    // A missing id gives an empty string rather than null, so a caller can hand the result to
    // std::string or Format without checking it first.
    return "";
}

}  // namespace tintora
