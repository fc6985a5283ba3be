// The filter commands: screen thumbnails (ScrSnap), the colour filter
// (ColFilter) and the box blurs (BlurFilter).
#pragma once

struct VMargs;

void cmdScrSnap(VMargs* a);
void cmdColFilter(VMargs* a);
void cmdBlurFilter(VMargs* a);
