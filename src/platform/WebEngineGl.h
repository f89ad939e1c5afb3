#pragma once
// The OpenGL context the web engine's pages share with the windows. The engine's library makes
// it while the application object is built, which loads the GL driver (with a software driver,
// most of the start) though no page may ever be shown; the program makes it just before its
// first web view, page or profile instead.
namespace WebEngineGl {
// Before the application object is made: the engine's start finds a stand-in context in place
// and makes none. An engine started without ensureShareContext() sees the stand-in as a context
// that failed and draws without GL, where with no context at all it would crash.
// Where the engine draws through the software scene graph (`gl` false), no context is ever
// made: the stand-in stays and ensureShareContext() does nothing.
void deferShareContext(bool gl = true);
// Whether the stand-in still waits for the first web page.
bool deferred();
// Before any web view, page or profile is made (cheap once done). Does nothing where the
// engine's start made the context.
void ensureShareContext();
}
