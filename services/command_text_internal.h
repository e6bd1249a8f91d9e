// Statement texts of the command builder, built fragment by fragment as the builder issues them
// to the database; kept apart from the execution so that each text is plain to read and test.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace davuz::services::command_text {

/// INSERT INTO t (a,b) VALUES (?,?)
std::string Insert(std::string_view table, const std::vector<std::string_view>& columns);

/// UPDATE t SET a=?,b=? [ WHERE filter]  (the last "," of the list becomes a blank)
std::string Update(std::string_view table, const std::vector<std::string_view>& columns,
                   std::string_view filter);

/// DELETE FROM t[ WHERE filter]
std::string Delete(std::string_view table, std::string_view filter);

/// k1=? AND k2=?
std::string KeyConditions(const std::vector<std::string>& keys);

/// SELECT pk FROM t WHERE k1=? AND k2=?
std::string SelectKey(std::string_view table, std::string_view pk_field,
                      const std::vector<std::string>& keys);

/// The one-batch insert that refuses an existing key:
/// if exists (select * from t where k1=? AND k2=?) raiserror('ObjectExists', 16, 1)
/// else begin insert into t(a,b) values (?,?) select @@IDENTITY  end
std::string InsertUnlessExists(std::string_view table, const std::vector<std::string>& keys,
                               const std::vector<std::string_view>& columns);

}  // namespace davuz::services::command_text
