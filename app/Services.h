#pragma once

namespace platform { struct CommandLineOptions; }

namespace crumple {

// Opens the save store and analytics in the data folder and puts the kit's
// start-up hooks into the application's phases.
void StartServices(const platform::CommandLineOptions& options);
void StopServices();

}  // namespace crumple
