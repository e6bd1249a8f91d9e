create table #t (FID int identity(1,1), FAmount money)
insert into #t (FAmount) values (0.0001)
select isnull(sum(FAmount),0) FSum, count(*) FCount from #t
drop table #t