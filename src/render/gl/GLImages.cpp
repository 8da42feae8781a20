// OpenGLRender overlay and 2D images: quads on the overlay plane that the
// projection maps exactly onto the 320 x 200 virtual screen.
#include <GL/gl.h>

#include "render/ImageQuads.h"
#include "render/gl/OpenGLRender.h"

void OpenGLRender::BeginOverlay() {
    if (!ready) return;
    DrawQueued();
    glPushMatrix();
    glLoadIdentity();
}

void OpenGLRender::EndOverlay() {
    if (!ready) return;
    DrawQueued();
    glPopMatrix();
}

// The identity matrix is in place before the scene opens, and End2D undoes the two in reverse
// order.
void OpenGLRender::Begin2D() {
    BeginOverlay();
    BeginScene();
}

void OpenGLRender::End2D() {
    EndScene();
    EndOverlay();
}

// Draws nothing outside an open frame and scene. The polygon is built in the member imagePoly,
// which the next image overwrites.
void OpenGLRender::DrawImageQuad(const ImageQuad& quad, uint32_t colour) {
    if (!frameOpen || !sceneOpen) return;
    BuildImageQuadPoly(quad, colour, viewportWidth, viewportHeight, imagePoly);
    DrawPoly(&imagePoly);
}
