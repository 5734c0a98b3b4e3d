my $x = qq{a{b}c};
s{a}
{b}gx;
print <<"END";
line
END
=pod
doc
=cut
__END__
data
