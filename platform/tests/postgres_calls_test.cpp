// Against a real server: the ctest fixture starts one with
// scripts/pg_test_server.sh and names it in SUITE_PG_URL_FILE; by hand,
// SUITE_PG_URL=postgresql://user:password@host:port (no database). Each test
// makes a database of its own, so they may run side by side.
#include "platform/postgres_calls.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

using platform::ColumnType;

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The server's address, or empty with `*why` when there is none.
std::string ServerUrl(std::string* why) {
  if (const char* url = std::getenv("SUITE_PG_URL"); url != nullptr && *url != '\0') return url;
  const char* file = std::getenv("SUITE_PG_URL_FILE");
  if (file == nullptr) {
    *why = "no test server: SUITE_PG_URL is not set";
    return "";
  }
  const std::string state = std::string(file).substr(0, std::string(file).rfind('/'));
  const std::string url = Slurp(file);
  if (url.empty()) *why = Slurp(state + "/skipped");
  if (why->empty()) *why = "the test server did not start";
  return url;
}

using Connection = std::unique_ptr<PGconn, decltype(&PQfinish)>;

// The rows of `sql`, one line each, cells joined by '|', NULL as "NULL".
std::string Query(PGconn* conn, const std::string& sql) {
  PGresult* result = PQexec(conn, sql.c_str());
  std::string text;
  if (PQresultStatus(result) != PGRES_TUPLES_OK && PQresultStatus(result) != PGRES_COMMAND_OK)
    text = std::string("error: ") + PQresultErrorMessage(result);
  for (int row = 0; row < PQntuples(result); ++row) {
    for (int column = 0; column < PQnfields(result); ++column) {
      if (column > 0) text += '|';
      text += PQgetisnull(result, row, column) ? "NULL" : PQgetvalue(result, row, column);
    }
    text += '\n';
  }
  PQclear(result);
  return text;
}

// A fresh database of the test's own: its address and a connection to it.
class PostgresCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    server_ = ServerUrl(&why);
    if (server_.empty()) GTEST_SKIP() << why;
    std::string name =
        std::string("norva_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    database_ = server_ + "/" + name;
    Connection admin(PQconnectdb((server_ + "/postgres").c_str()), PQfinish);
    ASSERT_EQ(PQstatus(admin.get()), CONNECTION_OK) << PQerrorMessage(admin.get());
    PQsetNoticeProcessor(
        admin.get(), [](void*, const char*) {}, nullptr);
    ASSERT_EQ(Query(admin.get(), "DROP DATABASE IF EXISTS " + name), "");
    ASSERT_EQ(Query(admin.get(), "CREATE DATABASE " + name), "");
    conn_.reset(PQconnectdb(database_.c_str()));
    ASSERT_EQ(PQstatus(conn_.get()), CONNECTION_OK) << PQerrorMessage(conn_.get());
    ASSERT_EQ(Query(conn_.get(), "SET TimeZone = 'UTC'; SET DateStyle = 'ISO'"), "");
    host_port_ = server_.substr(server_.rfind('@') + 1);
  }

  std::string server_;     // postgresql://user:password@host:port
  std::string database_;   // and /norva_<test>
  std::string host_port_;  // host:port as messages name it
  Connection conn_{nullptr, PQfinish};
};

platform::CallTableShape Shape() {
  return {"ewsd_calls",
          {{"Serial Number", "serial_number", ColumnType::kInteger},
           {"Calling ID", "calling_id", ColumnType::kText},
           {"3rd Party Digit", "3rd_party_digit", ColumnType::kText},
           {"Duration", "duration", ColumnType::kInteger}},
          {"calling_id"}};
}

platform::InputFile Input(const std::string& path) {
  return {path, 1234, "2006-01-02T03:04:05", "EWSD", "vantor"};
}

bool AddCall(platform::CallStore& db, std::int64_t record_no, std::string_view start,
             std::string_view serial, std::string_view calling, std::string_view third,
             std::string_view duration) {
  const std::string_view cells[] = {serial, calling, third, duration};
  return db.AddCall(record_no, start, cells);
}

constexpr const char* kCalls =
    "SELECT f.path, c.record_no, c.call_start, c.serial_number, c.calling_id, "
    "c.\"3rd_party_digit\", c.duration FROM ewsd_calls c JOIN files f ON f.id = c.file_id "
    "ORDER BY f.path, c.record_no";
constexpr const char* kFiles =
    "SELECT path, size, modified, exchange_type, program, records, first_call, last_call, "
    "loaded_at IS NOT NULL FROM files ORDER BY path";

TEST_F(PostgresCallsTest, LoadsReloadsAndLeavesAFileThatFailsOrStopsAsBeforeIt) {
  std::string error;
  auto db = platform::OpenCallStore(platform::OutputFormat::kPostgres, database_, Shape(), &error);
  ASSERT_NE(db, nullptr) << error;
  // Texts with COPY's separators, Latin-1 record bytes, a NUL, missing
  // values, a damaged number; a Latin-1 file name.
  ASSERT_TRUE(db->BeginFile(Input("/data/A")));
  EXPECT_TRUE(AddCall(*db, 1, "2006-01-01T00:00:01", "1", "01\\23", "a\tb\r\nc", "007"));
  EXPECT_TRUE(AddCall(*db, 3, "", "2", std::string_view("\xE9\0", 2), "", ""));
  EXPECT_TRUE(AddCall(*db, 4, "2006-01-01T00:00:04", "12A", std::string_view(), "\\N", "0"));
  ASSERT_TRUE(db->CommitFile()) << db->Error();
  ASSERT_TRUE(db->BeginFile(Input("/data/B\xE9")));
  EXPECT_TRUE(AddCall(*db, 1, "2006-01-01T00:00:02", "9", "0456", "", "12"));
  ASSERT_TRUE(db->CommitFile()) << db->Error();
  EXPECT_EQ(static_cast<platform::PostgresCalls&>(*db).NumbersNotStored(), 1);
  const std::string two_files =
      "/data/A|1|2006-01-01 00:00:01|1|01\\23|a\tb\r\nc|7\n"
      "/data/A|3|NULL|2|\xC3\xA9\\0||NULL\n"
      "/data/A|4|2006-01-01 00:00:04|NULL|NULL|\\N|0\n"
      "/data/B\xC3\xA9|1|2006-01-01 00:00:02|9|0456||12\n";
  EXPECT_EQ(Query(conn_.get(), kCalls), two_files);

  // A (the same path) again: its three rows make way for the one it holds now.
  ASSERT_TRUE(db->BeginFile(Input("/data/A")));
  EXPECT_TRUE(AddCall(*db, 2, "2006-01-01T00:00:09", "5", "0789", "", "3"));
  ASSERT_TRUE(db->CommitFile()) << db->Error();
  const std::string calls =
      "/data/A|2|2006-01-01 00:00:09|5|0789||3\n"
      "/data/B\xC3\xA9|1|2006-01-01 00:00:02|9|0456||12\n";
  const std::string files =
      "/data/A|1234|2006-01-02 03:04:05|EWSD|vantor|1|2006-01-01 00:00:09|2006-01-01 00:00:09|t\n"
      "/data/B\xC3\xA9|1234|2006-01-02 03:04:05|EWSD|vantor|1|2006-01-01 00:00:02|2006-01-01 "
      "00:00:02|t\n";
  EXPECT_EQ(Query(conn_.get(), kCalls), calls);
  EXPECT_EQ(Query(conn_.get(), kFiles), files);

  // Stopped after enough calls that some went to the server already, new
  // and reloaded: no row, no files entry, the earlier load of A kept.
  for (const char* path : {"/data/C", "/data/A"}) {
    ASSERT_TRUE(db->BeginFile(Input(path)));
    for (int i = 1; i <= 20000; ++i)
      ASSERT_TRUE(AddCall(*db, i, "2006-01-01T00:00:03", "3", "0123456789", "", "60"));
    db->RollbackFile();
  }
  // A call the server refuses (31 February), many calls before its file
  // ends: the file fails with the server's reason, naming the server.
  ASSERT_TRUE(db->BeginFile(Input("/data/A")));
  bool added = AddCall(*db, 1, "2006-02-31T00:00:00", "1", "0123", "", "1");
  for (int i = 2; added && i <= 20000; ++i)
    added = AddCall(*db, i, "2006-01-01T00:00:03", "3", "0123456789", "", "60");
  EXPECT_FALSE(added && db->CommitFile());
  db->RollbackFile();
  EXPECT_EQ(db->Error().rfind(host_port_ + "/norva_", 0), 0u) << db->Error();
  EXPECT_NE(db->Error().find("2006-02-31"), std::string::npos) << db->Error();
  EXPECT_EQ(db->FilesCommitted(), 3);
  EXPECT_FALSE(db->Close());
  EXPECT_EQ(Query(conn_.get(), kCalls), calls);
  EXPECT_EQ(Query(conn_.get(), kFiles), files);
}

TEST_F(PostgresCallsTest, RefusesAServerOrTableItCannotUseAndChangesNothing) {
  auto refused = [](const std::string& connection, const std::string& starts,
                    const std::string& reason) {
    platform::PostgresCalls db;
    EXPECT_FALSE(db.Open(connection, Shape()));
    EXPECT_EQ(db.Error().rfind(starts, 0), 0u) << db.Error();
    EXPECT_NE(db.Error().find(reason), std::string::npos) << db.Error();
    return db.Error();
  };
  const std::string name = database_.substr(database_.rfind('/') + 1);
  const std::string user_at = server_.substr(0, server_.rfind('@') + 1);
  const auto colon = user_at.rfind(':');
  const std::string password = user_at.substr(colon + 1, user_at.size() - colon - 2);

  ASSERT_EQ(Query(conn_.get(), "CREATE TABLE ewsd_calls (id integer, number text)"), "");
  refused(database_, host_port_ + "/" + name + ": ",
          "the table ewsd_calls has other columns than this program writes");
  EXPECT_EQ(Query(conn_.get(),
                  "SELECT table_name FROM information_schema.tables "
                  "WHERE table_schema = 'public' ORDER BY 1"),
            "ewsd_calls\n");

  const std::string wrong =
      refused("postgresql://norva:not-the-password@" + host_port_ + "/" + name,
              host_port_ + "/" + name + ": ", "password authentication failed");
  EXPECT_EQ(wrong.find("not-the-password"), std::string::npos) << wrong;
  refused(server_ + "/no_such_database",
          host_port_ + "/no_such_database: ", "database \"no_such_database\" does not exist");
  // Port 1, where nothing listens.
  refused("postgresql://norva:" + password + "@127.0.0.1:1/" + name, "127.0.0.1:1/" + name + ": ",
          "Connection refused");
  const std::string unreadable =
      refused("postgresql://norva:" + password + "%zz@" + host_port_ + "/" + name,
              "PostgreSQL: ", "the connection text cannot be read");
  EXPECT_EQ(unreadable.find(password), std::string::npos) << unreadable;
}

}  // namespace
