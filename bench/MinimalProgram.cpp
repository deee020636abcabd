// The smallest C++ program that prints a line: the start-up cost every program pays, against
// which kestrune-cli's start-up is measured.
#include <iostream>

int main() {
  std::cout << "usage\n";
  return 0;
}
