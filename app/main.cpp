// The kestrune window program: the toolkit's entry point constructs KSTRApp.
#include "app/KSTRApp.h"

wxIMPLEMENT_APP(KSTRApp);
