// Small text helpers the shell shares.
#pragma once
#include <string>

// Names and settings values are compared in upper case; only a-z change.
std::string UpperCase(std::string text);
