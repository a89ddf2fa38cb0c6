// imports_probe.cpp - a program built without -static, so that it needs the
// C++ runtime's DLL: the imports check must refuse it.
#include <iostream>
#include <string>

int main() {
  std::cout << std::string("probe") << '\n';
  return 0;
}
