-- Sample script for the PL/SQL highlighter.
/* Tables, a package with its body, a cursor loop, exceptions
   and a few queries against the data dictionary. */

CREATE TABLE employees (
    emp_id      NUMBER(6) PRIMARY KEY,
    name        VARCHAR2(40) NOT NULL,
    hired       DATE DEFAULT SYSDATE,
    salary      NUMBER(8,2) CHECK (salary > 0),
    notes       CLOB,
    "Body"      VARCHAR2(10),
    body        CHAR(1)
);

CREATE OR REPLACE PACKAGE payroll AS
    c_rate CONSTANT NUMBER := 1.5e2;
    PROCEDURE raise_salary(p_id IN employees.emp_id%TYPE, p_pct IN NUMBER);
    FUNCTION total RETURN NUMBER;
END payroll;
/

CREATE OR REPLACE PACKAGE BODY payroll AS
    PROCEDURE raise_salary(p_id IN employees.emp_id%TYPE, p_pct IN NUMBER) IS
        v_old employees.salary%TYPE;
        e_too_high EXCEPTION;
        PRAGMA EXCEPTION_INIT(e_too_high, -20002);
    BEGIN
        SELECT salary INTO v_old FROM employees WHERE emp_id = p_id FOR UPDATE;
        IF v_old * (1 + p_pct / 100) > 100000 THEN
            RAISE e_too_high;
        END IF;
        UPDATE employees SET salary = ROUND(salary * (1 + p_pct / 100), 2)
         WHERE emp_id = p_id;
        COMMIT;
    EXCEPTION
        WHEN no_data_found THEN
            raise_application_error(-20001, 'No employee ' || TO_CHAR(p_id));
        WHEN e_too_high OR value_error THEN
            ROLLBACK;
        WHEN OTHERS THEN
            dbms_output.put_line('Error: ' || SQLERRM);
            RAISE;
    END raise_salary;

    FUNCTION total RETURN NUMBER IS
        v_sum   NUMBER := 0;
        v_done  BOOLEAN := FALSE;
        v_idx   PLS_INTEGER;
        CURSOR c_emp IS SELECT salary FROM employees ORDER BY hired DESC;
    BEGIN
        FOR r IN c_emp LOOP
            v_sum := v_sum + NVL(r.salary, 0);
        END LOOP;
        FOR i IN REVERSE 1..10 LOOP
            NULL;
        END LOOP;
        RETURN v_sum;
    END total;
END payroll;
/

-- Queries
SELECT e.name, UPPER(e.name) AS loud, COUNT(*) cnt
  FROM employees e
 WHERE e.hired BETWEEN ADD_MONTHS(SYSDATE, -12) AND SYSDATE
   AND e.name LIKE 'A%'
   AND e.body <> 'Y'
 GROUP BY e.name
HAVING COUNT(*) >= 1;

SELECT table_name FROM user_tables WHERE ROWNUM <= 5;
SELECT username, status FROM v$session;
SELECT 'It''s multi-
line' FROM dual;
