-- An attempt is identified, like a ledger row, by the client's device and
-- local row id: two attempts with equal values stay two rows. Rows stored
-- before carry no identity (NULL), which no unique index compares equal.
ALTER TABLE levels ADD COLUMN did BIGINT;
ALTER TABLE levels ADD COLUMN local_id BIGINT;
CREATE UNIQUE INDEX levels_row_identity ON levels (uid, did, local_id);
-- A device's login token, as its SHA-256 (the secret itself is never kept).
ALTER TABLE devices ADD COLUMN token_hash TEXT;
CREATE INDEX devices_by_key ON devices (device_key, last_login);
CREATE INDEX devices_by_token ON devices (uid, token_hash);
