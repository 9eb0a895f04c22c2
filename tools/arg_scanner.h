// Command lines read as the common GNU tools read theirs: a long option
// takes its value as "--name value" or "--name=value", a short one as
// "-x value" or "-xvalue"; "--" ends the options; "-" alone is an operand
// (standard input or output). Shared by the command-line tools.
//
//   tools::ArgScanner args(argv + 1, argv + argc);
//   while (args.Next()) {
//     if (args.Is("--rate")) { std::string v; if (!args.Value(v)) ...; }
//     else if (args.Is("--quiet", "-q")) { if (!args.NoValue()) ...; }
//     else if (args.IsOption()) ... unknown option args.Name() ...
//     else operands.push_back(args.Name());
//   }
#pragma once
#include <cctype>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

class ArgScanner {
 public:
  template <typename It>
  ArgScanner(It first, It last) : args_(first, last) {}

  // Moves to the next argument; false when there is none.
  bool Next() {
    if (++at_ >= args_.size()) return false;
    const std::string& arg = args_[at_];
    typed_ = typed_from_.count(at_) ? typed_from_[at_] : arg;
    attached_.reset();
    option_ = false;
    if (!options_ended_ && arg == "--") {
      options_ended_ = true;
      return Next();
    }
    if (options_ended_ || arg.size() < 2 || arg[0] != '-') {
      name_ = arg;
      return true;
    }
    option_ = true;
    if (arg[1] == '-') {
      const size_t eq = arg.find('=');
      name_ = arg.substr(0, eq);
      if (eq != std::string::npos) attached_ = arg.substr(eq + 1);
    } else {
      name_ = arg.substr(0, 2);
      if (arg.size() > 2) attached_ = arg.substr(2);
    }
    return true;
  }

  // An option (not "-" and not after "--"); otherwise an operand.
  bool IsOption() const { return option_; }
  // The option as written without its value ("--rate", "-o"), or the operand.
  const std::string& Name() const { return name_; }
  // The whole argument as typed ("-q=1", "-qx" for the "-x" grouped in it).
  const std::string& Typed() const { return typed_; }

  bool Is(std::string_view long_name, std::string_view short_name = {}) const {
    return option_ && (name_ == long_name || (!short_name.empty() && name_ == short_name));
  }

  // The current option's value: the attached one, else the next argument
  // (whatever it looks like: "-o -" names standard output). False when the
  // command line ends first.
  bool Value(std::string& out) {
    if (attached_) {
      out = *attached_;
      return true;
    }
    if (at_ + 1 >= args_.size()) return false;
    out = args_[++at_];
    return true;
  }

  // For an option that takes no value: false when it was given one
  // ("--mono=1", "-q=1"). Short ones may be grouped: after "-q" of "-qV"
  // comes "-V".
  bool NoValue() {
    if (!attached_) return true;
    if (name_.size() != 2 || !std::isalnum(static_cast<unsigned char>((*attached_)[0]))) {
      return false;
    }
    std::map<size_t, std::string> moved;
    for (const auto& [at, typed] : typed_from_) moved[at > at_ ? at + 1 : at] = typed;
    moved[at_ + 1] = typed_;
    typed_from_ = std::move(moved);
    args_.insert(args_.begin() + static_cast<std::ptrdiff_t>(at_) + 1, "-" + *attached_);
    attached_.reset();
    return true;
  }

 private:
  std::vector<std::string> args_;
  size_t at_ = static_cast<size_t>(-1);
  std::string name_;
  std::string typed_;
  std::map<size_t, std::string> typed_from_;  // grouped options: the argument they came in
  std::optional<std::string> attached_;
  bool option_ = false;
  bool options_ended_ = false;
};

}  // namespace tools
