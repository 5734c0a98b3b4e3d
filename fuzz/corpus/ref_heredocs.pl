# Here-documents in their forms.
print <<EOT;
Plain body with $interpolation
EOT
print <<"QUOTED" . "tail\n";
Quoted terminator
QUOTED
print << "SPACED";
A blank before the quoted terminator
SPACED
print <<'LITERAL';
No $interpolation here
LITERAL
my $sql = <<~SQL;
    SELECT * FROM t
    WHERE a = 1
    SQL
print <<A, <<'B';
first body
A
second body
B
my $shifted = 1 << 3;
my $after = "code again";
