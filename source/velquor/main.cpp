#include "tarnveld/shell.hpp"

int main() { return 0; }
