/*
 * Running the print job does nothing here and returns at once.
 */
#include "labels/print_run.h"

void runPrintJob() {}
