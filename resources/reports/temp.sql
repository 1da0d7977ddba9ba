-- The scratch database "temp.mdb": the table `expenses`, shipped empty. Each report run
-- empties it and loads the period's time entries and expenses into it, one row per entry.
-- No code creates or alters it; every column here has a row in the catalogue `field_settings`
-- (field_settings.sql), and there is no key column, since nothing reads one.
--
-- Kinds: integer LONG, date/time DATETIME (durations are spans of days), Boolean BIT,
-- number DOUBLE, text MEMO. Every text is MEMO: the texts are copied from Outlook items, which
-- hold texts longer than a TEXT column's 255 characters, and an entry must never be left out
-- for the length of a text (the purpose, cut to 150 characters, may still be 300 UTF-16 units).
CREATE TABLE expenses (
  entry_type LONG,
  entry_date DATETIME,
  entry_time DATETIME,
  billable_indicator BIT,
  duration DATETIME,
  project_id MEMO,
  project_code MEMO,
  project_name MEMO,
  customer MEMO,
  project_status BIT,
  activity_id MEMO,
  activity_code MEMO,
  activity_name MEMO,
  activity_status BIT,
  employee_id MEMO,
  employee_name MEMO,
  expense_type_id MEMO,
  expense_type_code MEMO,
  expense_type_name MEMO,
  expense_type_status BIT,
  rate_id MEMO,
  rate_code MEMO,
  rate_name MEMO,
  rate_status BIT,
  amount DOUBLE,
  rate_cost DOUBLE,
  purchase_order_code MEMO,
  reference_number MEMO,
  unit_name MEMO,
  expense_quantity DOUBLE,
  markup_rate DOUBLE,
  fixed_amount DOUBLE,
  client_cost_amount DOUBLE,
  tax_1_rate DOUBLE,
  tax_2_rate DOUBLE,
  request_reimbursement_indicator BIT,
  notes MEMO,
  purpose MEMO
);

