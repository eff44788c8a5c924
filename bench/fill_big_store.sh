# fill_big_store STORE PASSWORD [COUNT]: COUNT (100,000 by default) dossiers of authority 7 (a third of
# them completed) with their child rows, written straight with sqlcipher.
fill_big_store() {
  sqlcipher "$1" >/dev/null <<SQL
PRAGMA key = '$2';
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${3:-100000})
INSERT INTO titular (Codigo, AR, CommonName, TipoCert, estado_expediente, chk_cbr_scert)
  SELECT i, 7, CASE i % 3 WHEN 0 THEN 'GARCÍA' WHEN 1 THEN 'MUÑOZ' ELSE 'LÓPEZ' END || ', PERSONA ' || i, 'AB',
         CASE WHEN i % 3 THEN '10000' ELSE '00010' END, 1 FROM n;
INSERT INTO extratitular (id) SELECT Codigo FROM titular;
INSERT INTO extensiontitular (id) SELECT Codigo FROM titular;
INSERT INTO facturacion (id) SELECT Codigo FROM titular;
INSERT INTO acreditation (Codigo) SELECT Codigo FROM titular;
COMMIT;
SQL
}
