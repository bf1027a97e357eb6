// Linked into every program of the sanitizer build: dlclose leaves libraries
// loaded. Mesa unloads its driver when GLFW closes the display, before the
// leak check runs at exit; frames in an unloaded library can be neither named
// nor matched by a suppression, so the driver's own allocations would show up
// as anonymous leaks. Keeping it loaded lets the report name the library.
extern "C" int dlclose(void*) { return 0; }
