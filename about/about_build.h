// The About box's build settings (CMake cache values PICSELLE_WEB_SITE,
// PICSELLE_EMAIL, PICSELLE_DEDICATION, PICSELLE_NOTICE).
#pragma once

const wchar_t* MakerWebSite();      // the URL Visit Web Site opens
const wchar_t* MakerEmail();        // the address Email To Author writes to
const wchar_t* AboutDedication();   // the untranslated dedication line
const wchar_t* AboutNotice();       // the built-in text of id "104"
