#pragma once

namespace ProcessSetup {

// What the catalogue program sets for its whole process before anything else runs (before
// any thread starts); its benchmarks start the same way, so they time what the program does.
void asTheProgram();

} // namespace ProcessSetup
