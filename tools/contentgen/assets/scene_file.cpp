// scene_file.cpp - scene file entries and their text.
#include "assets/scene_file.h"

#include <cmath>
#include <cstdio>

namespace assets {

// Three decimals are printed, then trimmed. The zeros stop at the point, so whole numbers keep
// their own: 10.000 becomes "10." and then "10", while 2.500 becomes "2.5".
std::string formatNumber(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A tiny negative such as -0.0004 prints as "-0.000" and trims to "-0".
  if (text == "-0") text = "0";
  return text;
}

// The other writers all end here, so the file keeps the order of the calls.
void SceneFile::entry(const std::string& keyword, const std::string& value) {
  lines.push_back(keyword + "=" + value);
}

void SceneFile::onOff(const std::string& keyword, bool on) { entry(keyword, on ? "ON" : "OFF"); }

void SceneFile::number(const std::string& keyword, double value) { entry(keyword, formatNumber(value)); }

void SceneFile::integer(const std::string& keyword, int value) { entry(keyword, std::to_string(value)); }

void SceneFile::four(const std::string& keyword, double x, double y, double z, double w) {
  entry(keyword, formatNumber(x) + "," + formatNumber(y) + "," + formatNumber(z) + "," + formatNumber(w));
}

void SceneFile::shading(const std::string& mode) { entry("SHADING", mode); }

void SceneFile::filename(const std::string& meshFile) { entry("FILENAME", "data\\" + meshFile); }

// EOF is added to the result, not to lines, so entries can still be appended after a call.
std::string SceneFile::text() const {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out + "EOF\n";
}

}  // namespace assets
