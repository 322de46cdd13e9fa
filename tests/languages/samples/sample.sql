/* Orders of a customer */
SELECT id, 'open' FROM orders -- all
WHERE total > 10.5;
