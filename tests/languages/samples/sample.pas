{ A unit }
program Hello; (* greets *)
// once
begin
  WriteLn('It''s ', 42, 1.5);
end.
