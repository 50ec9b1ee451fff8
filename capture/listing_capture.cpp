/*
 * Capturing changes nothing, and each listing item is an empty string.
 */
#include "capture/listing_capture.h"

void captureListing() {}
std::string readListingItem() { return {}; }
