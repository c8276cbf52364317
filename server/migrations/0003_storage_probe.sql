-- One row the server rewrites to find out whether the database can store
-- again after a write failed for want of space (its health check).
CREATE TABLE storage_probe (
  id BIGINT PRIMARY KEY,
  checked BIGINT NOT NULL
);
