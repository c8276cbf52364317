-- The game server's tables. @ID@ is the dialect's auto-numbered key:
-- INTEGER PRIMARY KEY AUTOINCREMENT in SQLite, BIGSERIAL PRIMARY KEY in
-- PostgreSQL. "IF NOT EXISTS" adopts a database file made before the
-- schema was versioned.
CREATE TABLE IF NOT EXISTS users (
  uid @ID@,
  uname TEXT NOT NULL DEFAULT '',
  avatar BIGINT NOT NULL DEFAULT 0,
  gem BIGINT NOT NULL DEFAULT 0,
  charge_gem BIGINT NOT NULL DEFAULT 0,
  coin BIGINT NOT NULL DEFAULT 0,
  create_time TEXT NOT NULL,
  snapshot_time TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS devices (
  did @ID@,
  uid BIGINT NOT NULL,
  device_key TEXT NOT NULL,
  model TEXT NOT NULL,
  width BIGINT NOT NULL,
  height BIGINT NOT NULL,
  ver TEXT NOT NULL,
  last_login TEXT NOT NULL,
  UNIQUE (uid, device_key)
);
CREATE TABLE IF NOT EXISTS snapshots (
  id @ID@,
  uid BIGINT NOT NULL,
  gem BIGINT NOT NULL,
  charge_gem BIGINT NOT NULL,
  coin BIGINT NOT NULL,
  uname TEXT NOT NULL,
  avatar BIGINT NOT NULL,
  received TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS bookings (
  id @ID@,
  uid BIGINT NOT NULL,
  did BIGINT NOT NULL,
  local_id BIGINT NOT NULL,
  event BIGINT NOT NULL,
  type BIGINT NOT NULL,
  delta BIGINT NOT NULL,
  result BIGINT NOT NULL,
  note TEXT NOT NULL,
  "time" TEXT NOT NULL,
  time_local TEXT NOT NULL,
  "sum" TEXT NOT NULL,
  ver TEXT NOT NULL,
  checksum_ok BIGINT NOT NULL,
  received TEXT NOT NULL,
  UNIQUE (uid, did, local_id)
);
CREATE TABLE IF NOT EXISTS levels (
  id @ID@,
  uid BIGINT NOT NULL,
  level BIGINT NOT NULL,
  pass BIGINT NOT NULL,
  score BIGINT NOT NULL,
  boosters TEXT NOT NULL,
  inter_ad BIGINT NOT NULL,
  win_me BIGINT NOT NULL,
  win_op BIGINT NOT NULL,
  remain_hp BIGINT NOT NULL,
  revive_num BIGINT NOT NULL,
  revive_ad BIGINT NOT NULL,
  revive_gem BIGINT NOT NULL,
  revive_cant BIGINT NOT NULL,
  start_time_local TEXT NOT NULL,
  end_time_local TEXT NOT NULL,
  start_time TEXT NOT NULL,
  end_time TEXT NOT NULL,
  ver TEXT NOT NULL,
  received TEXT NOT NULL
);
