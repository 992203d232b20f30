// SPDX-License-Identifier: GPL-3.0-or-later
#include "QTCalculation.h"

#include <langinfo.h>
#include <locale.h>

namespace tolvenar::calc {

char DecimalSeparatorFromEnvironment()
{
    // A private locale object: the process locale is the caller's business.
    locale_t numeric = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (numeric == static_cast<locale_t>(nullptr))
        return '.';
    const char *radix = nl_langinfo_l(RADIXCHAR, numeric);
    // A separator of more than one byte (some locales use U+066B) cannot be one char.
    const char separator =
        (radix != nullptr && radix[0] != '\0' && radix[1] == '\0') ? radix[0] : '.';
    freelocale(numeric);
    return separator;
}

} // namespace tolvenar::calc
