// The crumple executable: plays the game in a window, or headless.
#include "GameSetup.h"
#include "platform/app/Application.h"

int main(int argc, char** argv) { return platform::Application::Run(argc, argv, crumple::MakeGameSetup()); }
