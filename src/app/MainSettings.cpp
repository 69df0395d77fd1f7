/*
 * Returns the single settings record, built on the first call as a function-local static.
 */
#include "app/MainSettings.h"

TMainSettings& MainSettings() {
    static TMainSettings settings;
    return settings;
}
