// The commands of the command line, each a function from its parsed options to an exit code:
// 0 done, 1 the database or the component raised an error, 2 a usage error.
#pragma once

#include <iosfwd>
#include <string>

namespace davuz::cli {

/// Options of `davuz init`.
struct InitCommand {
  std::string db;
  std::string sqlserver;  ///< a SQL Server connection instead of a file
  bool demo = false;
  bool force = false;
};

/// Options of `davuz sql`.
struct SqlCommand {
  std::string db;
  std::string sql;  ///< the batch; "-" or empty reads standard input
  bool json = false;
  bool trace_sql = false;
};

/// Options of `davuz call`.
struct CallCommand {
  std::string db;
  std::string target;  ///< Class.Method
  std::string args;    ///< a file of JSON, "-" for standard input, empty for no arguments
  std::string user;    ///< empty: the administrator that init creates
  std::string language = "chs";
  std::string sdsn_extra;
  bool trace_sql = false;
};

/// Options of `davuz methods`.
struct MethodsCommand {
  std::string class_name;  ///< empty: all three classes
};

// Each raises UsageError for bad input; the caller prints it and exits with 2.
int RunInit(const InitCommand& command, std::ostream& out);
int RunSql(const SqlCommand& command, std::istream& in, std::ostream& out, std::ostream& err);
int RunCallCommand(const CallCommand& command, std::istream& in, std::ostream& out, std::ostream& err);
int RunMethods(const MethodsCommand& command, std::ostream& out);

/// Reads all of `in` (a batch or JSON given as "-").
std::string ReadAll(std::istream& in);

}  // namespace davuz::cli
