#pragma once

// The program that the platform's entry point runs (app/driver.cpp). It ends
// the process itself and never returns.
[[noreturn]] void RunProgram();
