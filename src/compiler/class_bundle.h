// The class files a boot reads, kept together in one file in Temp: the next
// boot opens that one file instead of one per kernel class.
//
// It holds copies: each entry is a class file's name, the time that file was
// written and its bytes, and it is taken by the rules of the file itself (its
// source older than that time, the source's stamp inside, the player no newer
// than the bundle). An entry that fails them sends the class to its own file
// as before. The bundle is written at the end of a boot that read any class
// from its own file, with every class that boot took from either place.
#pragma once
#include <ctime>
#include <string>
#include <string_view>
#include <unordered_map>

namespace mevok {

class TClassBundle {
 public:
  struct TEntry {
    timespec written{};
    std::string_view bytes;  // in the bundle as read, or in the file's bytes kept
  };
  TClassBundle() = default;
  TClassBundle(TClassBundle&&) = default;
  TClassBundle& operator=(TClassBundle&&) = default;
  TClassBundle(const TClassBundle&) = delete;  // its entries point into its own bytes

  // The stored copy of the class file `name`, or null.
  const TEntry* Find(const std::string& name);
  // A class was taken from the bundle, or from its own file (which the next boot's bundle then holds).
  void Taken(const std::string& name);
  void TakenFromFile(const std::string& name, const timespec& written, std::string bytes);
  // The boot is over: the file is written when a class came from its own file.
  void EndBoot();

  static std::string FileName();
  std::string Serialize() const;
  // False, and nothing taken, for bytes that are not a whole bundle.
  bool Parse(std::string bytes);

 private:
  void ReadFileOnce();

  std::string read_;                                // the bundle file
  std::unordered_map<std::string, TEntry> stored_;  // its entries
  std::unordered_map<std::string, std::string> fromFiles_;  // bytes of class files read this boot
  std::unordered_map<std::string, TEntry> taken_;   // for the next bundle
  bool readOnce_ = false;
  bool booting_ = true;
};

}  // namespace mevok
