// scene_file.h - writes scene description files: one KEYWORD=VALUE entry a
// line, no blanks, LF line ends, closed by an EOF line.
//
// The writer only formats; which entries a scene has is scenes.cpp's.
// Numbers are written in plain decimal with at most three decimals, the
// form the loader's "%f" reads back. Mesh paths are written with '\' as on
// Windows, relative to the folder the demo runs in.
// Depends on the C++ standard library only.
#pragma once

#include <string>
#include <vector>

namespace assets {

struct SceneFile {
  std::vector<std::string> lines;  // entries without their LF, EOF not included

  void entry(const std::string& keyword, const std::string& value);
  void onOff(const std::string& keyword, bool on);
  void number(const std::string& keyword, double value);
  void integer(const std::string& keyword, int value);
  void four(const std::string& keyword, double x, double y, double z, double w);
  void shading(const std::string& mode);       // "TEXTUREMAPPING", "ENVMAPPING", "FLARE"
  void filename(const std::string& meshFile);  // a file in data/, e.g. "torus.3ds"

  // Every entry with its LF, then "EOF" and LF.
  std::string text() const;
};

// A number as the scene files hold it: "-2.5", "10", "0.125".
std::string formatNumber(double value);

}  // namespace assets
