// The viewer's entry point. For now it opens the window titled "Velquor" and
// runs the loop until the window is asked to close.
#include "tarnveld/shell.hpp"

namespace velquor {

int main() {
    tarnveld::Shell& shell = tarnveld::Shell::mainShell();
    shell.window().title("Velquor");
    shell.run();
    return 0;
}

}  // namespace velquor

int main() { return tarnveld::runApplication(velquor::main); }
