// Every resource number, command number and control id of Picselle.
#pragma once

// Icons
#define IDI_PICSELLE 700

// Manifest (common controls 6)
#ifndef CREATEPROCESS_MANIFEST_RESOURCE_ID
#define CREATEPROCESS_MANIFEST_RESOURCE_ID 1
#endif
