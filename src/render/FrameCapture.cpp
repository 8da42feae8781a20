/*
 * Cross-casts between base classes at run time; null stays null.
 */
#include "render/FrameCapture.h"

#include "render/Render.h"

FrameCapture* FrameCaptureOf(Render* render) { return dynamic_cast<FrameCapture*>(render); }
